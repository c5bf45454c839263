#pragma once

namespace orvane {

// The icon of a message box, chosen where the message is worded (the engine's texts and the
// windows' own) and shown by the windows' prompter. Every box is titled "Orvane".
enum class MessageIcon { None, Warning, Information, Error };

} // namespace orvane
