// Does nothing: what the runner's cost is measured with.
int main() {
    return 0;
}
