/*
 * Load ends in an InputScriptError carrying the file's path, and Feed queues nothing.
 */
#include "platform/InputScript.h"

#include "platform/Input.h"

InputScript InputScript::Load(const std::filesystem::path& file)
{
    throw InputScriptError(file.string() + ": input scripts are not supported yet");
}

void InputScript::Feed(double, Input&) {}
