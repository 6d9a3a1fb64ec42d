int textLength() { return 4; }
