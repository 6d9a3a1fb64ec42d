// Built by no layer.
