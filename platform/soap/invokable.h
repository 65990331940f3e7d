// Describing an invokable interface's operations from their C++ declarations:
// the parameter and result types of each operation's type information come
// from its member-function pointer, so the description an interface gives the
// registry cannot drift from its signatures.
//
//   InvokableMethod<&VuxWebReport::printDoc>("printDoc", "accessPoint", "paramsCall")
#pragma once

#include "platform/soap/invokeregistry.h"
#include "platform/soap/remotable.h"

#include <QString>
#include <type_traits>

namespace invokable_detail {

// The runtime's name of a type an operation carries: a remotable class by its
// class name, text as "string", a byte array as "TByteDynArray".
template <class T>
QString TypeName()
{
    if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("string");
    else if constexpr (std::is_same_v<T, TByteDynArray>)
        return QStringLiteral("TByteDynArray");
    else if constexpr (std::is_base_of_v<TRemotable, T> || std::is_base_of_v<ERemotableException, T>)
        return T::ClassInfo().ClassName();
    else
        static_assert(!sizeof(T), "a type the SOAP runtime does not carry");
}

// A parameter passed read-only: a remotable object by const pointer, other
// values by const reference.
template <class P>
struct ConstParam {
    static constexpr bool ok = false;
};
template <class T>
struct ConstParam<const T*> {
    static constexpr bool ok = std::is_base_of_v<TRemotable, T>;
    using Type = T;
};
template <class T>
struct ConstParam<const T&> {
    static constexpr bool ok = !std::is_pointer_v<T>;
    using Type = T;
};

template <class M>
struct Signature;
template <class R, class I, class... A>
struct Signature<R (I::*)(A...)> {
    static constexpr std::size_t Arity = sizeof...(A);
    static constexpr bool AllConst = (ConstParam<A>::ok && ...);
    template <class... Names>
    static TIntfMethodInfo Describe(const char* name, Names... paramNames)
    {
        TIntfMethodInfo m;
        m.Name = QString::fromLatin1(name);
        m.Params = {TIntfParamInfo{QString::fromLatin1(paramNames), TParamPassing::Const,
                                   TypeName<typename ConstParam<A>::Type>()}...};
        m.ResultTypeName = TypeName<R>();
        return m;
    }
};

}  // namespace invokable_detail

// The type information of one operation: its name and the names of its
// parameters in declaration order; the types and passing modes come from the
// member-function pointer.
template <auto Method, class... Names>
TIntfMethodInfo InvokableMethod(const char* name, Names... paramNames)
{
    using S = invokable_detail::Signature<decltype(Method)>;
    static_assert(sizeof...(Names) == S::Arity, "one name for each parameter of the operation");
    static_assert(S::AllConst, "every parameter of an invokable operation is passed read-only");
    return S::Describe(name, paramNames...);
}
