#include "common.h"
namespace ag {
void addSoundJobs(Jobs&) {}
}
