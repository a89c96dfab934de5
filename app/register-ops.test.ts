import { describe, expect, it } from "vitest";
import { opDef } from "./store/engine/op-registry";
import { registerOperations } from "./register-ops";

describe("operation registration", () => {
  it("registers the catalogue and the money operations, and may run twice", () => {
    registerOperations();
    registerOperations();
    for (const name of ["undo", "redo", "body.set"]) expect(opDef(name), name).toBeTruthy();
    expect(opDef("money.schedule.create")).toBeTruthy();
  });
});
