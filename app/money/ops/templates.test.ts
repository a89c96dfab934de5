// Saved CSV mappings are notebook templates, stored and dropped by the two template
// operations; they change no record and never enter the undo list.
import { describe, expect, it } from "vitest";
import { guessColumnMap, DEFAULT_CSV_SETTINGS } from "../csv/csv-columns";
import { mappingTemplate, offeredMappings } from "../csv/csv-mapping";
import { moneyKit, type Kit } from "./test-support";

const headers = ["Date", "Description", "Amount"];
const mapping = (name: string, id = "map-1") =>
  mappingTemplate(
    name,
    { ...DEFAULT_CSV_SETTINGS, separator: ";" },
    headers,
    guessColumnMap(headers),
    () => id,
  );

const templates = (kit: Kit) =>
  (kit.content().notebook?.templates ?? []) as { id: string; name: string; body: string }[];

describe("saved CSV mappings", () => {
  it("are stored, replaced by id and removed, without an undo step", async () => {
    const kit = await moneyKit();
    const put = await kit.run("vanta.template.put", { template: mapping("Bank") });
    expect([put.undoable, put.changes, kit.undoList]).toEqual([false, [], []]);
    await kit.run("vanta.template.put", {
      template: { id: "tpl-note", name: "Note", body: "# Plain template" },
    });
    await kit.run("vanta.template.put", { template: mapping("Bank (semicolons)") });
    expect(templates(kit).map((t) => [t.id, t.name])).toEqual([
      ["map-1", "Bank (semicolons)"],
      ["tpl-note", "Note"],
    ]);
    // Only the mapping is offered; the note template is not one.
    expect(offeredMappings(templates(kit)).map((m) => [m.template.id, m.mapping.separator])).toEqual([
      ["map-1", ";"],
    ]);

    const removed = await kit.run("vanta.template.remove", { id: "map-1" });
    expect(removed.undoable).toBe(false);
    expect(templates(kit).map((t) => t.id)).toEqual(["tpl-note"]);
    // Removing what is gone is not an error.
    await kit.run("vanta.template.remove", { id: "map-1" });
    expect(kit.undoList).toEqual([]);
  });

  it("refuses a template the notebook cannot hold", async () => {
    const kit = await moneyKit();
    expect(
      (await kit.fail("vanta.template.put", { template: { ...mapping("Bank"), name: " " } })).message,
    ).toBe("Invalid template");
    expect((await kit.fail("vanta.template.put", { template: mapping("Bank", "bad id") })).message).toBe(
      "Invalid template",
    );
    expect(templates(kit)).toEqual([]);
  });
});
