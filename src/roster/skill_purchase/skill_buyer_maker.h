// How each career's skill buyer is made; a learned engine makes one of its own.
#pragma once

#include <functional>
#include <memory>

namespace velmor::roster {

class SkillBuyer;
struct SkillData;

using SkillBuyerMaker =
    std::function<std::unique_ptr<SkillBuyer>(std::shared_ptr<const SkillData> skills)>;

}  // namespace velmor::roster
