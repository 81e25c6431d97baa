// A value that an external module stores in a node. The module implements it;
// the node only asks it for its text and numbers and hands it back to its
// release function when the node drops it.
#pragma once

namespace Quarnefold {

class DtaExternalValueNode {
public:
    using ReleaseFunction = void (*)(DtaExternalValueNode*);

    /// The vtable layout is part of the module interface: keep the order.
    virtual void reserved0() {}
    virtual const char* getValue() = 0; ///< may be null
    virtual int getValueLength() = 0;
    virtual double getDoubleValue() = 0;
    virtual bool getBooleanValue() = 0;
    virtual int getIntValue() = 0;
    virtual void reserved6() {}
    /// Called by the node whenever it drops the value; null when nothing to do.
    virtual ReleaseFunction getReleaseFunction() = 0;

protected:
    ~DtaExternalValueNode() = default;
};

} // namespace Quarnefold
