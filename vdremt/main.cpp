// vdremt DATADIR [ARG2]: the reports program.
int main() { return 0; }
