// A call to a layer above, through a declaration of its own.
int windowWidth();
int storedWidth() { return windowWidth(); }
