// Horizontal alignment of the lines of a label within its width.
#pragma once

namespace fw {

enum class TextAlignment { Left, Center, Right };

}  // namespace fw
