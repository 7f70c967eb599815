// The fixture with the cloud stand-in, under the name older test files import.
export { suiteComNuvem, semNuvem } from './suite.mjs';
