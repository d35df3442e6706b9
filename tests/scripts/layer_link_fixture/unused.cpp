// Nothing calls into this file, so no program pulls it from the library.
int highValue();

int unusedLowValue() {
#ifdef CALL_UP
    return highValue();
#else
    return 2;
#endif
}
