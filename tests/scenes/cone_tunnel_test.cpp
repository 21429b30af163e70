// cone_tunnel_test.cpp
