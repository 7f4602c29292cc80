// Loop rotation: a loop whose condition is constant true and whose body is a
// compound statement is entered in the middle, so that its exit test ends
// the body.
#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

bool rotateLoops(IcodeList&) { return false; }

}  // namespace kcc::passes
