#pragma once

// The element factory: turns the next element record of a scene stream into a new element.

namespace tav {

class Element;
class FileInput;

// Reads one element record (tag, size, body) and builds the element of the tag's kind, read by
// the kind's `load` inside the record's bounds; the stream is then at the record's end. Answers
// the new element (owned by the caller) or null:
// - at the end of the stream (nothing else changes);
// - for a tag of no kind: logs "Load element error: " and the tag as a signed decimal, sets the
//   element error flag and reads nothing further;
// - for an obsolete record (skipped by its size);
// - for an element its record left invalid or that the record could not hold (discarded and
//   counted in discardedElementCount).
// Also called by the swept-element reader for the nested records of files without header.
Element* readElement(FileInput& in);

} // namespace tav
