// How grave the engine rates a question it asks.
#pragma once

namespace kordo {

enum class QuestionType { normal, warning, critical };

} // namespace kordo
