// The one place that knows which C++ type each kind of designer-set field holds. Reading
// a scene's values into fields, remapping the references of a copy and listing fields
// all visit fields through it, each with one overload per type they treat apart.
//
//   visitField(field, behaviour, Overloaded{
//       [&](ObjectRef& r) { ... },
//       [&](auto&) {}});  // every other type
#pragma once

#include <exception>
#include <type_traits>

#include "engine/registry.h"

namespace engine {

// Combines lambdas into one overloaded function object.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

namespace detail {
template <FieldType Type, class M, class Visit>
decltype(auto) visitAs(Visit& visit) {
  static_assert(FieldTypeOf<M>::value == Type, "a field type visited as another type than the registry gives it");
  return visit(std::type_identity<M>{});
}
}  // namespace detail

// Calls `visit(std::type_identity<M>{})` with M the C++ type a field of `type` holds.
template <class Visit>
decltype(auto) visitFieldType(FieldType type, Visit&& visit) {
  switch (type) {
    case FieldType::Bool:
      return detail::visitAs<FieldType::Bool, bool>(visit);
    case FieldType::Int:
      return detail::visitAs<FieldType::Int, int>(visit);
    case FieldType::Float:
      return detail::visitAs<FieldType::Float, float>(visit);
    case FieldType::String:
      return detail::visitAs<FieldType::String, std::string>(visit);
    case FieldType::Vec2:
      return detail::visitAs<FieldType::Vec2, Vec2>(visit);
    case FieldType::Vec3:
      return detail::visitAs<FieldType::Vec3, Vec3>(visit);
    case FieldType::Object:
      return detail::visitAs<FieldType::Object, ObjectRef>(visit);
    case FieldType::Sound:
      return detail::visitAs<FieldType::Sound, SoundRef>(visit);
    case FieldType::Sprite:
      return detail::visitAs<FieldType::Sprite, Sprite>(visit);
    case FieldType::Objects:
      return detail::visitAs<FieldType::Objects, ObjectList>(visit);
    case FieldType::Sprites:
      return detail::visitAs<FieldType::Sprites, SpriteList>(visit);
    case FieldType::Ints:
      return detail::visitAs<FieldType::Ints, IntList>(visit);
  }
  std::terminate();  // not a field type: memory was overwritten
}

// Calls `visit(value)` with the field `field` of `b`, as a reference of its own type.
template <class Visit>
decltype(auto) visitField(const FieldInfo& field, Behaviour& b, Visit&& visit) {
  return visitFieldType(field.type,
                        [&]<class M>(std::type_identity<M>) -> decltype(auto) { return visit(field.get<M>(b)); });
}

}  // namespace engine
