// The process entry point. Arguments are ignored; the process always ends with exit code 0.
#include "app/demo.h"

int main() { DemoMain(); }
