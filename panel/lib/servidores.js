// Base addresses of the cloud service's two environments. The build may replace
// this file in the carried document set with its own settings.
export const SERVIDORES = {
  prod: 'https://api.quorvo.example',
  test: 'https://teste.quorvo.example',
};
