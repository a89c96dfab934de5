import { describe, expect, it } from "vitest";
import { makeKit, noteRecord } from "../../store/test-support";

const cleared = (value: string) => ({
  id: "orlo-statement-cleared",
  name: "Statement reviewed",
  type: "text",
  value,
});
const tag = { id: "p-tag", name: "Tags", type: "text", value: "home" };
const kitWith = (properties: unknown[]) =>
  makeKit({
    recs: [
      noteRecord("note:1", "Rent", { body: { folder: "folder:notes-inbox", properties } as never }),
      noteRecord("todo:t", "Call", { body: undefined, task: { status: "todo", done: null } }),
    ],
  });
const props = (kit: Awaited<ReturnType<typeof makeKit>>) => kit.rec("note:1")!.body!.properties;

describe("notes.property.set", () => {
  it("appends a property, then replaces it in place, then removes it, logging each", async () => {
    const kit = await kitWith([tag]);
    const added = await kit.run("notes.property.set", {
      id: "note:1",
      key: "orlo-statement-cleared",
      base: null,
      property: cleared("{}"),
    });
    expect(props(kit)).toEqual([tag, cleared("{}")]);
    expect(added.activity).toMatchObject([
      { verb: "updated", subject: "note:1", text: "Updated property Statement reviewed" },
    ]);

    await kit.run("notes.property.set", {
      id: "note:1",
      key: "p-tag",
      base: tag,
      property: { ...tag, value: "work" },
    });
    expect(props(kit)!.map((p) => p.value)).toEqual(["work", "{}"]);

    const removed = await kit.run("notes.property.set", {
      id: "note:1",
      key: "p-tag",
      base: { ...tag, value: "work" },
      property: null,
    });
    expect(props(kit)).toEqual([cleared("{}")]);
    expect(removed.activity[0]!.text).toBe("Removed note property");
  });

  it("is undone and redone as one step", async () => {
    const kit = await kitWith([tag]);
    await kit.run("notes.property.set", { id: "note:1", key: "p-tag", base: tag, property: null });
    await kit.undo();
    expect(props(kit)).toEqual([tag]);
    await kit.redo();
    expect(props(kit)).toEqual([]);
  });

  it("does nothing when removing a property the note does not have", async () => {
    const kit = await kitWith([]);
    expect(
      (await kit.run("notes.property.set", { id: "note:1", key: "x", base: null, property: null })).changes,
    ).toEqual([]);
  });

  it.each([
    [
      "a missing note",
      { id: "note:gone", key: "p-tag", base: null, property: null },
      "not-found",
      "Note not found",
    ],
    [
      "a todo without a body",
      { id: "todo:t", key: "p-tag", base: null, property: null },
      "not-found",
      "Note not found",
    ],
    [
      "a stale base",
      { id: "note:1", key: "p-tag", base: { ...tag, value: "old" }, property: null },
      "conflict",
      "This property changed in another window. Your draft is still here.",
    ],
    [
      "a null base for an existing property",
      { id: "note:1", key: "p-tag", base: null, property: tag },
      "conflict",
      "This property changed in another window. Your draft is still here.",
    ],
    [
      "a property whose id is not the key",
      { id: "note:1", key: "p-x", base: null, property: { ...tag, id: "p-y", name: "Y" } },
      "invalid",
      "Invalid property",
    ],
    [
      "a second property named tags",
      { id: "note:1", key: "p-x", base: null, property: { ...tag, id: "p-x", name: "tags" } },
      "invalid",
      "Give each property a unique name, up to 80 characters",
    ],
    [
      "a date of 2026-02-30",
      {
        id: "note:1",
        key: "p-d",
        base: null,
        property: { id: "p-d", name: "Due", type: "date", value: "2026-02-30" },
      },
      "invalid",
      "Enter a valid property value",
    ],
    [
      "a number holding the text 12",
      {
        id: "note:1",
        key: "p-n",
        base: null,
        property: { id: "p-n", name: "N", type: "number", value: "12" },
      },
      "invalid",
      "Enter a valid property value",
    ],
  ])("refuses %s", async (_label, args, code, message) => {
    const kit = await kitWith([tag]);
    const error = await kit.fail("notes.property.set", args);
    expect([error.code, error.message]).toEqual([code, message]);
    expect(props(kit)).toEqual([tag]);
  });

  it("refuses the 101st property", async () => {
    const many = Array.from({ length: 100 }, (_, i) => ({
      id: `p${i}`,
      name: `P${i}`,
      type: "checkbox",
      value: true,
    }));
    const kit = await kitWith(many);
    const error = await kit.fail("notes.property.set", {
      id: "note:1",
      key: "p100",
      base: null,
      property: { id: "p100", name: "P100", type: "checkbox", value: false },
    });
    expect(error.message).toBe("A note can have up to 100 properties");
  });
});
