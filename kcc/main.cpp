// kcc: the C compiler. The whole program lives in the driver library so that
// tests and fuzzers can call it.
int main(int, char**) { return 128; }
