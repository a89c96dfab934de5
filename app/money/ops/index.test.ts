import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { opDef } from "../../store/engine/op-registry";
import { contentHash } from "../../store/records/content-hash";
import { registerMoneyOps } from "./index";
import { details, detailsText, moneyKit, scheduleText, type Kit } from "./test-support";

describe("registerMoneyOps", () => {
  it("registers every money operation once, for the interface, offline and undoable", () => {
    registerMoneyOps();
    registerMoneyOps();
    const labels: [string, string][] = [
      ["product.record.create", "Create record"],
      ["product.record.details", "Update details"],
      ["product.record.title", "Rename record"],
      ["money.transaction.update", "Update transaction"],
      ["money.schedule.create", "Create recurring entry"],
      ["money.schedule.update", "Edit recurring entry"],
      ["money.schedule.action", "Update recurring entry"],
      ["money.finance.save", "Save finance settings"],
      ["money.finance.remove", "Remove finance record"],
      ["money.transfer.pair", "Pair reviewed transfer transactions"],
      ["money.statement.import", "Import reviewed transactions"],
      ["money.statement.clear", "Mark statement transactions reviewed"],
      ["money.budget.set", "Set budgets"],
    ];
    for (const [name, label] of labels) {
      expect(opDef(name), name).toMatchObject({
        name,
        label,
        mode: "offline",
        undoable: true,
        roles: ["web"],
      });
    }
  });
});

// Any run of recurring actions and edits, undone step by step, gives back the entry as
// it was: every action is one undo step whose nested changes go back together.
describe("recurring actions undone in reverse", () => {
  type Step = "record" | "skip" | "pause" | "resume" | "edit" | "memo";
  const steps = fc.array(fc.constantFrom<Step>("record", "skip", "pause", "resume", "edit", "memo"), {
    minLength: 1,
    maxLength: 8,
  });

  const AT = "2026-06-01T10:00:00";
  let undone = 0;
  let recorded = 0;

  async function act(kit: Kit, step: Step): Promise<void> {
    const rec = kit.rec("note:s")!;
    const bases = {
      id: "note:s",
      base: scheduleText(kit, "note:s"),
      baseDetails: detailsText(kit, "note:s"),
      baseTitle: rec.title ?? "",
      baseBody: contentHash(kit.body("note:s") ?? ""),
    };
    const current = JSON.parse(detailsText(kit, "note:s")!);
    const schedule = JSON.parse(scheduleText(kit, "note:s")!);
    try {
      if (step === "edit") {
        const amount = current.amount === "9.00" ? "10.00" : "9.00";
        await kit.run(
          "money.schedule.update",
          { ...bases, title: rec.title, body: kit.body("note:s"), details: { ...current, amount }, schedule },
          AT,
        );
      } else if (step === "memo") {
        await kit.run(
          "money.transaction.update",
          { ...bases, details: current, title: rec.title, body: `${kit.body("note:s")}+` },
          AT,
        );
      } else {
        await kit.run("money.schedule.action", { ...bases, action: step, localDay: "2026-06-01" }, AT);
      }
    } catch {
      // Refused actions (paused, not due) change nothing and add no undo step.
    }
  }

  it("restores the records and memos it started from", async () => {
    await fc.assert(
      fc.asyncProperty(steps, async (list) => {
        const kit = await moneyKit();
        await kit.run("money.schedule.create", {
          id: "note:s",
          title: "Gym",
          body: "m",
          folder: "folder:notes-inbox",
          details: details({ date: "2026-05-29" }),
          schedule: {
            version: 1,
            frequency: "Weekly",
            anchor: "2026-05-29",
            next: "2026-05-29",
            paused: false,
          },
        });
        const start = kit.content();
        const undoSteps = kit.undoList.length;
        for (const step of list) await act(kit, step);
        if ([...kit.state().recs.keys()].some((id) => id.startsWith("note:recurring-"))) recorded++;
        while (kit.undoList.length > undoSteps) {
          await kit.undo(AT);
          undone++;
        }
        const end = kit.content();
        const strip = (recs: typeof start.recs) =>
          recs.map(({ updated: _u, updatedBy: _b, ...rest }) => rest);
        expect(strip(end.recs)).toEqual(strip(start.recs));
        expect(end.bodies).toEqual(start.bodies);
      }),
      { numRuns: 20 },
    );
    expect([undone > 0, recorded > 0]).toEqual([true, true]);
  });
});
