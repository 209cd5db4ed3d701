#include "TouchDispatcher.h"

TouchDispatcher* TouchDispatcher::sharedDispatcher() {
    static TouchDispatcher* d = new TouchDispatcher();
    return d;
}
