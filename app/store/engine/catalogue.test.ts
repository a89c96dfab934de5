import { describe, expect, it } from "vitest";
import { registerNotesOps } from "../../notes/ops";
import { registerCatalogue } from "./catalogue";
import { opDef } from "./op-registry";
import { makeKit } from "../test-support";
import { UNAVAILABLE } from "../wider-product/unavailable-ops";
import { seedVault } from "../records/seed";
import type { VaultContentFields } from "../types";
import { checkVault } from "../backend/vault-check";

describe("registerCatalogue", () => {
  it("registers every generic operation once, with its definition fields", () => {
    registerCatalogue();
    registerNotesOps();
    registerCatalogue();
    registerNotesOps();
    const fields = (name: string) => {
      const def = opDef(name);
      return (
        def && [
          def.label,
          def.mode,
          def.undoable,
          def.roles.join(" "),
          def.bulk ?? false,
          def.protected ?? false,
        ]
      );
    };
    expect(fields("item.create")).toEqual(["Create", "offline", true, "web cli", false, false]);
    expect(fields("body.set")).toEqual([
      "Edit",
      "offline",
      true,
      "web cli agent-intake wiki-intake",
      false,
      false,
    ]);
    expect(fields("notes.property.set")).toEqual([
      "Edit note property",
      "offline",
      true,
      "web",
      false,
      false,
    ]);
    expect(fields("vanta.tree.place")).toEqual(["Reorganize", "offline", true, "web", false, false]);
    expect(fields("vanta.asset.put")).toEqual(["Update notebook", "offline", false, "web", false, false]);
    expect(fields("folder.rename")).toEqual(["Rename", "online", true, "web cli", false, false]);
    expect(fields("delete")).toEqual(["Delete", "online", true, "web cli", true, false]);
    expect(fields("settings.set")).toEqual(["Change settings", "online", true, "web cli", false, true]);
    expect(fields("reminder.fire")).toEqual(["Reminder", "offline", false, "rule", false, false]);
    expect(opDef("page.create")?.ids).toEqual(["id", "boundFolderId"]);
    expect(opDef("folder.create")?.ids).toEqual(["id"]);
    for (const name of [
      "undo",
      "redo",
      "page.restore",
      "folder.delete",
      "page.move",
      "vanta.bookmark.batch",
      "todo.add",
      "agent.apply",
    ]) {
      expect(opDef(name), name).toBeDefined();
    }
  });

  it("refuses the planning modules' operations without changing anything", async () => {
    const kit = await makeKit();
    for (const op of ["todo.add", "page.rename", "settings.set", "reminder.fire"]) {
      const error = await kit.fail(op, { id: "todo:x", title: "x" });
      expect([error.code, error.message]).toEqual(["forbidden", UNAVAILABLE]);
    }
    expect(kit.saves).toBe(0);
  });

  it("keeps body.set out of bulk runs", async () => {
    const kit = await makeKit();
    const error = await kit.fail("view.bulk", {
      steps: [{ op: "body.set", args: { id: "note:x", body: "" } }],
      label: "Edit all",
    });
    expect(error.message).toBe("Edit can't run on several at once");
  });
});

describe("notes checks inside the vault check", () => {
  const withInbox = (change: (content: VaultContentFields) => void) => {
    const content = structuredClone(seedVault()) as VaultContentFields;
    change(content);
    return content;
  };

  it.each([
    [
      "a bad folder order",
      (c: VaultContentFields) => void (c.recs[0] = { ...c.recs[0]!, vantaOrder: ["Note:1"] }),
      "Invalid folder order",
    ],
    [
      "two properties named alike",
      (c: VaultContentFields) =>
        void c.recs.push({
          ...c.recs[0]!,
          id: "note:1",
          type: "item",
          slug: "one",
          title: "One",
          tree: undefined,
          parent: undefined,
          dir: undefined,
          locked: undefined,
          role: undefined,
          body: {
            folder: "folder:notes-inbox",
            properties: [
              { id: "a", name: "Tags", type: "text", value: "" },
              { id: "b", name: "tags", type: "text", value: "" },
            ],
          },
        }),
      "Give each property a unique name, up to 80 characters",
    ],
    [
      "a notebook without its lists",
      (c: VaultContentFields) => void (c.notebook = { attachments: [] } as never),
      "Invalid notebook resources",
    ],
  ])("rejects a vault with %s", (_label, change, message) => {
    registerCatalogue();
    registerNotesOps();
    expect(() => checkVault(withInbox(change))).toThrow(new Error(message));
  });

  it("accepts a new vault with an empty notebook", () => {
    registerCatalogue();
    registerNotesOps();
    expect(() =>
      checkVault(
        withInbox((c) => void (c.notebook = { attachments: [], history: [], templates: [], views: [] })),
      ),
    ).not.toThrow();
  });
});
