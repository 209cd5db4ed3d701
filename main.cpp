#include <cstdio>
int main() { std::puts("cragmoor"); return 0; }
