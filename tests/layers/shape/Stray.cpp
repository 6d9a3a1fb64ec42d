// At the root, in no layer.
