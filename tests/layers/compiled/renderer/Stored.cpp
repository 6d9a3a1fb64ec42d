// A call to a layer below that renderer/ may not use, through a declaration
// of its own instead of the layer's header: it compiles, and it links, since
// settings/, which renderer/ uses, brings stores/ along.
int steamLength();

int storedWidth() { return steamLength() * 2; }
