/*
 * Turns handler calls into strings of the form label.Handler and appends them to one process-wide
 * list, so the entries of several components interleave in true call order. The list is a
 * function-local static that outlives scenes and engines, so a test has to call Clear before it
 * compares the entries with an expected order.
 */
#pragma once
// A component that writes every handler call into a shared journal, for tests of the lifecycle order.

#include "platform/data/Fields.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

struct Journal
{
    std::vector<std::string> Entries;
    static Journal& Current()
    {
        static Journal journal;
        return journal;
    }
    void Clear() { Entries.clear(); }
};

class Recorder : public Component
{
  public:
    std::string label = "?";
    // When false, FixedUpdate, Update and LateUpdate leave no entry; the other handlers are still
    // journalled.
    bool recordTicks = true;

    static void Describe(Fields<Recorder>& f)
    {
        f.Field("label", &Recorder::label).Field("ticks", &Recorder::recordTicks);
    }
    static void Register() { RegisterType<Recorder>("Recorder"); }

    void Note(const std::string& what) { Journal::Current().Entries.push_back(label + "." + what); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override
    {
        if (recordTicks)
            Note("FixedUpdate");
    }
    void Update() override
    {
        if (recordTicks)
            Note("Update");
    }
    void LateUpdate() override
    {
        if (recordTicks)
            Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};
