#pragma once
// The engine's GL cache, the one face of five parts in files of their own, all in tv::glcache:
//   GLStateRecord.h   the record of the GL state draws change, so a draw sets only what differs
//   ModelViewStack.h  the model-view stack, kept on the CPU inside a tree walk
//   QuadBatch.h       the batch that gathers texture node quads and draws them in one call
//   GLWalk.h          the length of a tree walk and direct GL inside one: when state is held and
//                     when GL rests
//   GLCheckedMode.h   checked mode for tests: GL read back after each draw and compared
#include "GLCheckedMode.h"
#include "GLStateRecord.h"
#include "GLWalk.h"
#include "ModelViewStack.h"
#include "QuadBatch.h"
