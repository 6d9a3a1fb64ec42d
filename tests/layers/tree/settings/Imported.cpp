// Like #include, once.
#import "ui/Window.h"
