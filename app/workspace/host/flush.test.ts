import { describe, expect, it, vi } from "vitest";
import { EDIT_NOT_SAVED, EDIT_STILL_SAVING, flush, type EditsStatus, type FlushSteps } from "./flush";
import { createPreferencesWriter } from "./preferences-writer";
import { NOT_READY, READY_CHECKS, waitUntilReady } from "./when-ready";

function steps(edits: EditsStatus[], overrides: Partial<FlushSteps> = {}) {
  const calls: string[] = [];
  const record = (name: string) => (): Promise<void> => {
    calls.push(name);
    return Promise.resolve();
  };
  const all: FlushSteps = {
    blur: () => calls.push("blur"),
    saveUnsavedWork: record("save"),
    waitForEdits: () => {
      calls.push("wait");
      return Promise.resolve(edits.shift() ?? { running: 0, failed: false });
    },
    writePaneWidths: record("widths"),
    vaultIdle: record("idle"),
    retryFailedPreferences: record("retry"),
    clearHostError: () => calls.push("clear"),
    ...overrides,
  };
  return { all, calls };
}

describe("flush", () => {
  it("runs its steps in order", async () => {
    const { all, calls } = steps([{ running: 1, failed: false }]);
    await flush(all);
    expect(calls).toEqual(["blur", "save", "wait", "wait", "widths", "idle", "retry", "clear"]);
  });

  it.each([
    ["a failed edit", [{ running: 0, failed: true }], EDIT_NOT_SAVED],
    [
      "an edit still running after ten waits",
      Array.from({ length: 11 }, () => ({ running: 1, failed: false })),
      EDIT_STILL_SAVING,
    ],
  ])("stops on %s and leaves the host error", async (_, edits, message) => {
    const { all, calls } = steps(edits);
    await expect(flush(all)).rejects.toThrow(message);
    expect(calls).not.toContain("clear");
  });

  it("stops at the first unsaved-work failure before waiting for edits", async () => {
    const { all, calls } = steps([], { saveUnsavedWork: () => Promise.reject(new Error("Enter an amount")) });
    await expect(flush(all)).rejects.toThrow("Enter an amount");
    expect(calls).toEqual(["blur"]);
  });
});

describe("preferences writer", () => {
  it("marks a failed write, shows it, and writes it again on retry", async () => {
    let stored: Record<string, unknown> = { theme: "dark" };
    const savePrefs = vi
      .fn<(next: Record<string, unknown>) => Promise<void>>()
      .mockRejectedValueOnce(new Error("Storage is full"))
      .mockImplementation((next) => {
        stored = next;
        return Promise.resolve();
      });
    const errors: string[] = [];
    const writer = createPreferencesWriter({ prefs: () => stored, savePrefs }, (m) => errors.push(m));
    await writer.set("notes.focus", true);
    expect([writer.failed(), errors, stored]).toEqual([true, ["Storage is full"], { theme: "dark" }]);
    await writer.retryFailed();
    expect([writer.failed(), stored]).toEqual([false, { theme: "dark", "notes.focus": true }]);
  });
});

describe("whenReady", () => {
  it("resolves once ready and fails after the last check", async () => {
    let checks = 0;
    const sleep = () => Promise.resolve();
    await waitUntilReady(() => ++checks > 3, sleep);
    expect(checks).toBe(4);
    let slept = 0;
    await expect(
      waitUntilReady(
        () => false,
        () => Promise.resolve(void slept++),
      ),
    ).rejects.toThrow(NOT_READY);
    expect(slept).toBe(READY_CHECKS);
  });
});
