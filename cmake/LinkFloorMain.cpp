// The entry point of the link-floor programs (see corvane_finish_libraries): they are linked, never run.
int main() { return 0; }
