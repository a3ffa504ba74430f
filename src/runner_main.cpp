// The game binary. Filled in with the runtime's frame loop.
int main() { return 0; }
