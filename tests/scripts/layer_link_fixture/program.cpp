int highValue();

int main() {
    return highValue() == 2 ? 0 : 1;
}
