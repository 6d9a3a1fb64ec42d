// From settings/ in the view, one folder up and into ui/.
#include "../ui/Window.h"
