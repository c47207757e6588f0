#pragma once

// Receiver of a processor's processor-wide key/value metadata.
class Meta {
public:
    virtual void declare(const char* key, const char* value) = 0;
    virtual ~Meta() {}
};
