// Copies the properties of one object onto another of the same or a derived class.
#pragma once

class QObject;

namespace pulvo {

// Every property of the source's class but its name goes to the target by value. A target whose class
// does not derive from the source's throws std::invalid_argument with "Cannot copy properties from
// <source class> to <target class>".
void CopyPublishedProps(const QObject& source, QObject& target);

}  // namespace pulvo
