// Like #include, but once: in a file of its own.
#import "ui/Window.h"
