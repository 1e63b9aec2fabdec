/*
 * Copies writable Qt properties between objects through the meta-object system, after checking
 * that the target's class fits.
 */
#include "ui/copy_props.h"

#include <QMetaProperty>
#include <QObject>
#include <stdexcept>
#include <string>

namespace pulvo {

void CopyPublishedProps(const QObject& source, QObject& target) {
  const QMetaObject* sourceClass = source.metaObject();
  if (!target.metaObject()->inherits(sourceClass)) {
    throw std::invalid_argument(std::string("Cannot copy properties from ") + sourceClass->className() + " to " +
                                target.metaObject()->className());
  }
  for (int i = 0; i < sourceClass->propertyCount(); ++i) {
    // Inherited properties are counted too, and a derived class keeps its base's properties, so
    // each one read here exists on the target.
    const QMetaProperty property = sourceClass->property(i);
    if (qstrcmp(property.name(), "objectName") == 0 || !property.isWritable()) continue;
    property.write(&target, property.read(&source));
  }
}

}  // namespace pulvo
