#pragma once

// An apply or save button of the configuration screens: `enabled` acts when
// pressed, `disabled` does not, `loading` does not and shows a small loading
// indicator in place of its icon.
enum class SaveButtonState { disabled, enabled, loading };
