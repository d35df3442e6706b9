// The program the per-layer link check links a layer into. It is never run: linking it is the check.
int main() {
    return 0;
}
