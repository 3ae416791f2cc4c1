// Placeholder: the replay harness's entry.
int main() { return 0; }
