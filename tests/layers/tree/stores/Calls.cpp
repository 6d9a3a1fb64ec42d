// A call to a layer above, through a declaration of its own instead of the
// layer's header: it compiles, and only a link of stores/ alone refuses it.
int drawnSize();

int storedSize() { return drawnSize() + 1; }
