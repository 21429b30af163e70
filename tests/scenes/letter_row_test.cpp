// letter_row_test.cpp
