// An include of the layer above by #import, which includes like #include.
#import "ui/Window.h"
