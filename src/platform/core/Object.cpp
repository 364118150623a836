/*
 * Creates an object's shared Life record and clears it on destruction.
 */
#include "platform/core/Object.h"

namespace Zelvo::Platform {

Object::Object() : life_(std::make_shared<Life>()) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace Zelvo::Platform
