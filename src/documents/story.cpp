/*
 * Sets the sizes, weights and spacing of the title style and the normal style.
 */
#include "documents/story.h"

namespace qm::documents {

ParagraphStyles paragraph_styles()
{
    return {
        .title = {.font_points = 16.0, .face = Face::Bold, .space_after_points = 6.0},
        .normal = {.font_points = 10.0, .face = Face::Regular, .space_after_points = 0.0},
    };
}

}  // namespace qm::documents
