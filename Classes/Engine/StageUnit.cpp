#include "StageUnit.h"

StageUnit::~StageUnit() {
    // First to last, so entries die in spawn order.
    while (!m_arr.empty()) m_arr.erase(m_arr.begin());
}
