// The behaviour classes the scenes may name, with their designer-set fields. Each game
// folder fills it explicitly through its registerX(Registry&); nothing registers itself.
//
//   struct Basket1 final : Behaviour {
//     ObjectRef fruitOrange; Vec2 target; SoundRef rightbasket; float edge = 0;
//     static void reflect(Fields<Basket1>& f) {
//       f.field("fruitOrange", &Basket1::fruitOrange).field("target", &Basket1::target) ...;
//     }
//   };
//   registry.add<Basket1>("Basket1");
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {

enum class FieldType { Bool, Int, Float, String, Vec2, Vec3, Object, Sound, Sprite, Objects, Sprites, Ints };

template <class M> struct FieldTypeOf;
template <> struct FieldTypeOf<bool> { static constexpr FieldType value = FieldType::Bool; };
template <> struct FieldTypeOf<int> { static constexpr FieldType value = FieldType::Int; };
template <> struct FieldTypeOf<float> { static constexpr FieldType value = FieldType::Float; };
template <> struct FieldTypeOf<std::string> { static constexpr FieldType value = FieldType::String; };
template <> struct FieldTypeOf<Vec2> { static constexpr FieldType value = FieldType::Vec2; };
template <> struct FieldTypeOf<Vec3> { static constexpr FieldType value = FieldType::Vec3; };
template <> struct FieldTypeOf<ObjectRef> { static constexpr FieldType value = FieldType::Object; };
template <> struct FieldTypeOf<SoundRef> { static constexpr FieldType value = FieldType::Sound; };
template <> struct FieldTypeOf<Sprite> { static constexpr FieldType value = FieldType::Sprite; };
template <> struct FieldTypeOf<ObjectList> { static constexpr FieldType value = FieldType::Objects; };
template <> struct FieldTypeOf<SpriteList> { static constexpr FieldType value = FieldType::Sprites; };
template <> struct FieldTypeOf<IntList> { static constexpr FieldType value = FieldType::Ints; };

// Human name of a field type, for error messages ("a number").
[[nodiscard]] std::string_view describe(FieldType type) noexcept;

// A field keeps its member pointer as bytes, with a plain function made for its class and
// type that reads it back: no std::function per field, whose type information (a long name
// for every field of every class) would make up much of the web build's data.
struct FieldInfo {
  std::string name;
  FieldType type;
  void* (*locate)(Behaviour&, const unsigned char* bytes) = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> member{};
  // Returns a pointer to the field inside `b`.
  [[nodiscard]] void* address(Behaviour& b) const { return locate(b, member.data()); }
  // The same, cast to its type.
  template <class M>
  [[nodiscard]] M& get(Behaviour& b) const { return *static_cast<M*>(address(b)); }
};

struct ClassInfo {
  std::string name;
  std::unique_ptr<Behaviour> (*create)() = nullptr;
  std::unique_ptr<Behaviour> (*clone)(const Behaviour&) = nullptr;
  std::vector<FieldInfo> fields;
  [[nodiscard]] const FieldInfo* field(std::string_view n) const noexcept {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

// Collects the public fields of T, in declaration order.
template <class T>
class Fields {
 public:
  explicit Fields(ClassInfo& info) : info_(info) {}
  // `member` may belong to T or to one of its bases.
  template <class M, class C>
  Fields& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base of it");
    static_assert(std::is_same_v<decltype(FieldTypeOf<M>::value), const FieldType>);
    FieldInfo f{std::move(name), FieldTypeOf<M>::value, &locate<M, C>, {}};
    static_assert(sizeof member <= sizeof f.member);
    std::memcpy(f.member.data(), &member, sizeof member);
    info_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  template <class M, class C>
  static void* locate(Behaviour& b, const unsigned char* bytes) {
    M C::*member = nullptr;
    std::memcpy(&member, bytes, sizeof member);
    return &(static_cast<T&>(b).*member);
  }

  ClassInfo& info_;
};

template <class T>
concept Reflectable = requires(Fields<T>& f) { T::reflect(f); };

class Registry {
 public:
  // Registers class T under `name`, with the fields its static reflect() lists.
  template <class T>
  void add(std::string name) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::unique_ptr<Behaviour>(new T()); };
    info->clone = [](const Behaviour& b) { return std::unique_ptr<Behaviour>(new T(static_cast<const T&>(b))); };
    if constexpr (Reflectable<T>) {
      Fields<T> f(*info);
      T::reflect(f);
    }
    if (classes_.count(name)) throw std::logic_error("behaviour class registered twice: " + name);
    classes_.emplace(std::move(name), std::move(info));
  }
  [[nodiscard]] const ClassInfo* find(std::string_view name) const noexcept {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : it->second.get();
  }
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : classes_) out.push_back(n);
    return out;
  }
  // Process-wide state (class-wide counters) is reset through these on a restart.
  void addProgramReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
  void resetProgramState() const {
    for (const auto& r : resets_) r();
  }

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes_;
  std::vector<std::function<void()>> resets_;
};

}  // namespace engine
