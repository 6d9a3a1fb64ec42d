// In a folder that has no place among the layers.
