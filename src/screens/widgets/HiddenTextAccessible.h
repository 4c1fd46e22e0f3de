#pragma once

// A text field whose text may be hidden (a password, an SSN) keeps its name
// for a screen reader. Qt Quick reads a field's Accessible name as empty once
// it marks the field as a password edit, which it does as soon as the text is
// hidden, so the platform gets a nameless "password text". A TextInput or
// TextField that declares a `hiddenTextName` property is exposed through an
// interface of ours instead: that name, the text as shown (masked while
// hidden) and the password state while hidden.
namespace HiddenTextAccessible {

// Once, before the first window shows.
void install();

} // namespace HiddenTextAccessible
