#pragma once
// StageUnit: one wave, its spawn entries in spawn order, the head first.
#include <vector>

#include "Ref.h"
#include "objStage.h"

class StageUnit : public tv::Ref {
public:
    static tv::RefPtr<StageUnit> create() { return tv::RefPtr<StageUnit>(new StageUnit()); }
    StageUnit() = default;
    // Lets go of the entries first to last.
    ~StageUnit() override;

    std::vector<tv::RefPtr<objStage>>& getArr() { return m_arr; }
    const std::vector<tv::RefPtr<objStage>>& getArr() const { return m_arr; }

private:
    std::vector<tv::RefPtr<objStage>> m_arr;
};
