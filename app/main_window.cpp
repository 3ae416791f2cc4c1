// Placeholder: the window program's entry.
int main() { return 0; }
