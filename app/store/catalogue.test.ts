import { describe, expect, it } from "vitest";
import { registerCatalogue } from "./catalogue";
import { opDef } from "./op-registry";
import { makeKit } from "./ops/test-kit";
import { UNAVAILABLE } from "./ops/unavailable";

describe("registerCatalogue", () => {
  it("registers every generic operation once, with its definition fields", () => {
    registerCatalogue();
    registerCatalogue();
    const fields = (name: string) => {
      const def = opDef(name);
      return def && [def.label, def.mode, def.undoable, def.roles.join(" "), def.bulk ?? false, def.protected ?? false];
    };
    expect(fields("item.create")).toEqual(["Create", "offline", true, "web cli", false, false]);
    expect(fields("body.set")).toEqual(["Edit", "offline", true, "web cli agent-intake wiki-intake", false, false]);
    expect(fields("notes.property.set")).toEqual(["Edit note property", "offline", true, "web", false, false]);
    expect(fields("vanta.tree.place")).toEqual(["Reorganize", "offline", true, "web", false, false]);
    expect(fields("vanta.asset.put")).toEqual(["Update notebook", "offline", false, "web", false, false]);
    expect(fields("folder.rename")).toEqual(["Rename", "online", true, "web cli", false, false]);
    expect(fields("delete")).toEqual(["Delete", "online", true, "web cli", true, false]);
    expect(fields("settings.set")).toEqual(["Change settings", "online", true, "web cli", false, true]);
    expect(fields("reminder.fire")).toEqual(["Reminder", "offline", false, "rule", false, false]);
    expect(opDef("page.create")?.ids).toEqual(["id", "boundFolderId"]);
    expect(opDef("folder.create")?.ids).toEqual(["id"]);
    for (const name of ["undo", "redo", "page.restore", "folder.delete", "page.move", "vanta.bookmark.batch", "todo.add", "agent.apply"]) {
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
    const error = await kit.fail("view.bulk", { steps: [{ op: "body.set", args: { id: "note:x", body: "" } }], label: "Edit all" });
    expect(error.message).toBe("Edit can't run on several at once");
  });
});
