// The scratch directories and lookup runs of the unit tests, shared here.
#include "../unit/test_support.cpp"
